#!/bin/bash
# The payment-order desk on a real terminal (tmux): the demo list opens without an error, a new
# order gets an amount typed digit by digit while the words follow, F2 saves, the desk quits and
# reopens with the order there, and the order printed to a file destination gives the bytes
# that paytool print-order gives for it; under ulimit -f a save fails with its message instead
# of killing the desk. The terminal is as before at the end.
#   payorders_e2e.sh PATH-TO-payorders   (PAYTOOL and DEMO_DATA name the other two programs)
. "$(dirname "$0")/lib.sh"
desk=$1
for p in "${PAYTOOL:-}" "${DEMO_DATA:-}"; do
    if [ -z "$p" ] || [ ! -x "$p" ]; then echo "skipped: paytool or demo-data is not built"; exit 77; fi
done

work="$E2E_DIR/work"
mkdir -p "$work"
"$DEMO_DATA" "$work" >/dev/null || e2e_fail "demo-data failed"
[ -f "$work/DEMO.PLA" ] || e2e_fail "no DEMO.PLA"

start_desk() {
    e2e_run "cd $work && echo MARKER-$1 && stty -g > before && PRINTER=$work/out.prn $desk DEMO.PLA; stty -g > after; cmp -s before after && echo TTY-SAME-$1"
    for _ in $(seq 100); do [ "$(e2e_flag alternate_on)" = 1 ] && break; sleep 0.05; done
    e2e_expect_flag alternate_on 1
    e2e_wait "DEMO.PLA" 10
}

e2e_start 80 25
start_desk 1
e2e_wait " 1 / 10 "
e2e_keys M-y                       # "&Новое"
e2e_wait "Новая N° 11"
e2e_type "1"
e2e_wait "Один сом"
e2e_type "2"
e2e_wait "Двенадцать сом"
e2e_type "3"
e2e_wait "Сто двадцать три"
e2e_type ",5"
e2e_wait "50 тыйын"
e2e_keys Enter                     # "&Готово"
e2e_wait_gone "Новая N° 11"
e2e_wait "*══ 1 / 11 "
e2e_keys F2
e2e_wait "════ 1 / 11 "
e2e_keys M-x
e2e_wait "TTY-SAME-1" 10

start_desk 2
e2e_wait " 1 / 11 "
e2e_keys C-PageDown
e2e_wait " 11 / 11 "
e2e_screen | grep -qF "$(e2e_shown "     11│")" || e2e_fail "the new order is not in the list"
e2e_keys M-g                       # "&Печать"
e2e_wait "Печать платежных поручений"
e2e_keys Enter                     # "&Начать"
e2e_wait_gone "Печать платежных поручений"
e2e_wait_gone "Принтер:" 20
"$PAYTOOL" print-order "$work/DEMO.PLA" 11 -o "$work/expected.prn" || e2e_fail "paytool print-order failed"
cmp "$work/out.prn" "$work/expected.prn" || e2e_fail "the printed bytes differ from paytool print-order"
e2e_keys M-x
e2e_wait "TTY-SAME-2" 10
e2e_expect_shell_restored "MARKER-2"

# Under a file-size limit below the list's size the save fails with its message, the desk goes
# on, the list file is as it was and no temporary file is left beside it.
cp "$work/DEMO.PLA" "$work/before.PLA"
e2e_run "clear; cd $work && echo MARKER-3 && (ulimit -f 2; $desk DEMO.PLA; echo DESK-EXIT=\$?)"
e2e_wait " 1 / 11 " 10
e2e_keys M-y
e2e_wait "Новая N° 12"
e2e_type "7"
e2e_keys Enter
e2e_wait "*══ 1 / 12 "
e2e_keys F2
e2e_wait "Ошибка при записи файла"
e2e_keys Enter
e2e_wait_gone "Ошибка при записи файла"
e2e_wait "*══ 1 / 12 "
cmp -s "$work/DEMO.PLA" "$work/before.PLA" || e2e_fail "the list file changed"
[ -z "$(find "$work" \( -name 'DEMO.PLA?*' ! -name 'DEMO.PLA.bak' \) -o -name '.DEMO.PLA.*')" ] || e2e_fail "a temporary file was left: $(ls -a "$work")"
e2e_keys M-x
e2e_wait "Сохранить изменения ?"
e2e_keys Right Enter               # "&Нет"
e2e_wait "DESK-EXIT=0" 10
e2e_expect_shell_restored "MARKER-3"
echo "PASS"
