#!/bin/bash
# A hang-up on the payment-order desk with an unsaved order: the desk writes DEMO.PLA.save beside
# the list, leaves the list file as it was and hands the terminal back; started again, it offers
# the copy, and the copy taken is the list with the order, changed. Then the terminal itself
# goes away (the tmux server killed, as a dropped connection takes the pty): the copy is there.
#   rescue_e2e.sh PATH-TO-payorders   (DEMO_DATA names the demo generator)
. "$(dirname "$0")/lib.sh"
desk=$1
if [ -z "${DEMO_DATA:-}" ] || [ ! -x "$DEMO_DATA" ]; then echo "skipped: demo-data is not built"; exit 77; fi

work="$E2E_DIR/work"
mkdir -p "$work"
"$DEMO_DATA" "$work" >/dev/null || e2e_fail "demo-data failed"
cp "$work/DEMO.PLA" "$work/before.PLA"

# The desk's process is the shell that execs it: its number is known before it starts.
start_desk() {
    e2e_run "clear; cd $work && echo MARKER-$1 && stty -g > before && sh -c 'echo \$\$ > desk.pid; exec $desk DEMO.PLA'; stty -g > after; cmp -s before after && echo TTY-SAME-$1"
    for _ in $(seq 100); do [ "$(e2e_flag alternate_on)" = 1 ] && break; sleep 0.05; done
    e2e_expect_flag alternate_on 1
}

e2e_start 80 25
start_desk 1
e2e_wait " 1 / 10 " 10
e2e_keys M-y                       # "&Новое"
e2e_wait "Новая N° 11"
e2e_type "77"
e2e_keys Enter
e2e_wait "*══ 1 / 11 "
kill -HUP "$(cat "$work/desk.pid")"
e2e_wait "TTY-SAME-1" 10
e2e_expect_shell_restored "MARKER-1"
cmp -s "$work/DEMO.PLA" "$work/before.PLA" || e2e_fail "the list file changed"
[ -f "$work/DEMO.PLA.save" ] || e2e_fail "no rescue copy: $(ls -a "$work")"
[ -z "$(find "$work" -name '.DEMO.PLA*')" ] || e2e_fail "a temporary file was left: $(ls -a "$work")"

start_desk 2
e2e_wait "Найдена несохранённая копия" 10
e2e_keys Enter                     # "&Да"
e2e_wait "*══ 1 / 11 "
e2e_keys F2
e2e_wait "════ 1 / 11 "
[ ! -e "$work/DEMO.PLA.save" ] || e2e_fail "the rescue copy outlived the save"
e2e_keys M-x
e2e_wait "TTY-SAME-2" 10
e2e_expect_shell_restored "MARKER-2"

cp "$work/DEMO.PLA" "$work/before.PLA"
start_desk 3
e2e_wait " 1 / 11 " 10
e2e_keys M-y
e2e_wait "Новая N° 12"
e2e_type "5"
e2e_keys Enter
e2e_wait "*══ 1 / 12 "
pid=$(cat "$work/desk.pid")
e2e_tmux kill-server
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; echo "FAIL: the desk outlived its terminal" >&2; exit 1; }
cmp -s "$work/DEMO.PLA" "$work/before.PLA" || { echo "FAIL: the list file changed" >&2; exit 1; }
[ -f "$work/DEMO.PLA.save" ] || { echo "FAIL: no rescue copy after the terminal went: $(ls -a "$work")" >&2; exit 1; }
echo "PASS"
