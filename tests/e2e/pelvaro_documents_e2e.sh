#!/bin/bash
# The month's documents on a real terminal (tmux), on a fresh copy of the demo database, the
# date set with faketime and the printer a file (PRINTER=./out.prn): "База" → "Платежная
# ведомость..." printed with "&Начать" gives the bytes of paytool statement for the same day;
# then "Печать листков..." from the results window, "Всех сотрудников", the bytes of paytool
# payslips.
#   pelvaro_documents_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
paytool=$(cd "$(dirname "$pelvaro")/../.." && pwd)/tools/paytool/paytool
if ! command -v faketime >/dev/null 2>&1; then
    echo "skipped: faketime is not installed"
    exit 77
fi
[ -x "$paytool" ] || { echo "skipped: paytool is not built"; exit 77; }
out=$work/out.prn
fake="ASAN_OPTIONS=verify_asan_link_order=0 FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '@2027-01-04 10:00:00'"

# Until the printer file holds the bytes paytool gives and the progress window has gone. The
# window can come up after the first look at the screen (a slow build, a loaded machine), so its
# absence alone does not say the job is done: the bytes do.
printed_as() {
    local tries=600
    while ! cmp -s "$out" "$1"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || e2e_fail "$2"
        sleep 0.05
    done
    e2e_wait_gone "Принтер" 20
    e2e_wait_row 1 "База: $db"
}

e2e_start 80 25
e2e_run "cd $work; PRINTER=./out.prn $fake $pelvaro DEMO.MIB; echo EXIT=\$?"
e2e_wait "Вы прочли ?" 10
e2e_keys Enter
e2e_wait "База: $db"

eval "$fake \"$paytool\" statement \"$work/DEMO.MIB\" -o \"$work/statement.prn\"" || e2e_fail "paytool statement failed"
eval "$fake \"$paytool\" payslips \"$work/DEMO.MIB\" -o \"$work/slips.prn\"" || e2e_fail "paytool payslips failed"
e2e_payroll_item "п" "Платежная ведомость"
e2e_wait "Начать"
e2e_keys Enter
printed_as "$work/statement.prn" "the desk's statement and paytool statement differ"
grep -aq "$(printf '%s' "Итого к выдаче:" | iconv -f UTF-8 -t CP866)" "$out" || e2e_fail "no total in the statement"

# The slips from the results window: the choice dialog, then the print modes.
rm -f "$out"
e2e_payroll_item "р" "═ Результаты ═"
e2e_payroll_item "л" "Сотрудника у курсора"
e2e_keys BTab Down Enter
e2e_wait "Начать"
e2e_keys Enter
printed_as "$work/slips.prn" "the desk's slips and paytool payslips differ"

e2e_keys M-x
e2e_wait "EXIT=0" 10
echo "PASS"
