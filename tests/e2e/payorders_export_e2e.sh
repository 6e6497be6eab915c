#!/bin/bash
# Export to the bank on a real terminal (tmux): in the demo list two orders are marked (the
# first two; the third, marked in the demo, is unmarked), Ctrl+E asks for the encoding and the
# file, and the file written holds two sections, those of orders 1 and 2, every line ended by
# CR LF. The marks changed the list: the quit asks, "Нет" leaves the list file as it was, and
# the terminal too.
#   payorders_export_e2e.sh PATH-TO-payorders   (PAYTOOL and DEMO_DATA name the other two programs)
. "$(dirname "$0")/lib.sh"
desk=$1
for p in "${PAYTOOL:-}" "${DEMO_DATA:-}"; do
    if [ -z "$p" ] || [ ! -x "$p" ]; then echo "skipped: paytool or demo-data is not built"; exit 77; fi
done
command -v iconv >/dev/null || { echo "skipped: no iconv"; exit 77; }

work="$E2E_DIR/work"
mkdir -p "$work"
"$DEMO_DATA" "$work" >/dev/null || e2e_fail "demo-data failed"
cp "$work/DEMO.PLA" "$work/before.PLA"

e2e_start 80 25
e2e_run "cd $work && echo MARKER && stty -g > before && $desk DEMO.PLA; stty -g > after; cmp -s before after && echo TTY-SAME"
e2e_wait " 1 / 10 " 10
e2e_keys Space Down Space Down Space   # marks 1 and 2, unmarks 3
e2e_wait " 3 / 10 "
e2e_keys C-e
e2e_wait "Отмеченных поручений: 2"
e2e_keys Enter                         # Windows, "&Готово"
e2e_wait "Имя файла"
e2e_type "$work/BANK.TXT"
e2e_keys Enter
e2e_wait "Выгружено поручений: 2"
e2e_keys Enter
e2e_wait_gone "Выгружено поручений"
e2e_keys M-x
e2e_wait "Сохранить изменения ?"
e2e_keys Right Enter                   # "&Нет"
e2e_wait "TTY-SAME" 10
e2e_expect_shell_restored "MARKER"

[ -f "$work/BANK.TXT" ] || e2e_fail "no BANK.TXT"
text=$(iconv -f CP1251 -t UTF-8 "$work/BANK.TXT") || e2e_fail "BANK.TXT is not Windows-1251"
[ "$(printf '%s\n' "$text" | grep -c '^СекцияДокумент=Платежное поручение')" = 2 ] || e2e_fail "not two sections"
[ "$(printf '%s\n' "$text" | grep '^Номер=' | tr -d '\r' | tr '\n' ' ')" = "Номер=1 Номер=2 " ] ||
    e2e_fail "not the orders 1 and 2"
lines=$(wc -l < "$work/BANK.TXT")
[ "$(grep -c $'\r$' "$work/BANK.TXT")" = "$lines" ] || e2e_fail "a line not ended by CR LF"
"$PAYTOOL" check-exchange "$work/BANK.TXT" | grep -q "^Поручений: 2$" || e2e_fail "paytool check-exchange does not read it"
cmp -s "$work/DEMO.PLA" "$work/before.PLA" || e2e_fail "the list file changed"
echo "PASS"
