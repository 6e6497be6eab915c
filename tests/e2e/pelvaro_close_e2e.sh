#!/bin/bash
# A month closed on a real terminal (tmux), on a fresh copy of the demo database, whose November
# is open: 1000 typed as the first employee's advance ("За 1 пол") in the results and Down,
# "База" → "Закрыть месяц..." for November 2002, the message of the close, then the summary of
# deductions: November's "Касса" is the sum of the month's advances (nothing else was paid
# out). Started again on the file: the first employee's opening "Остаток" is the closing one
# November left, and the copy DEMO.2002-11.MIB holds the database as it was.
#   pelvaro_close_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
paytool=$(cd "$(dirname "$pelvaro")/../.." && pwd)/tools/paytool/paytool
if [ ! -x "$paytool" ] || ! command -v python3 >/dev/null 2>&1; then
    echo "skipped: paytool or python3 is missing"
    exit 77
fi
first="$(e2e_shown "Абдыкадыров Нурлан Б")║"

# What the figures must be, from the file as paytool reads it: the sum of November's advances
# with the first one made 1000, and the first employee's closing balance then.
read -r cash closing < <("$paytool" table "$db" results --csv | python3 -c '
import csv, sys
rows = list(csv.reader(sys.stdin))
head = rows[0]
num = lambda text: float(text.replace(",", "."))
adv, end = head.index("Удержания / За 1 пол"), head.index("Остаток")
end = len(head) - 1 - head[::-1].index("Остаток")
advances = [num(r[adv]) for r in rows[1:]]
first = rows[1]
cash = sum(advances) - advances[0] + 1000
closing = num(first[end]) + advances[0] - 1000
print(("%.2f" % cash).replace(".", ","), ("%.2f" % closing).replace(".", ","))
')
[ -n "$closing" ] || e2e_fail "no figures from paytool"

e2e_start 80 25
e2e_run "cd $work; $pelvaro DEMO.MIB; echo EXIT=\$?"
e2e_wait "Вы прочли ?" 10
e2e_keys Enter
e2e_wait "База: $db"

# The results: from the names into the grid, 22 cells on to "За 1 пол", its text cleared
# (Ctrl+Del), 1000, Down.
e2e_payroll_item "р" "═ Результаты ═"
e2e_keys Right
for _ in $(seq 22); do e2e_keys C-Right; done
e2e_keys C-DC
e2e_type "1000"
e2e_keys Down
e2e_wait " 1000,00│"
e2e_wait_row 1 " *  ?  База:"

# The close of November 2002: the month over the field's text, Tab, the year, "Готово".
e2e_keys F10
e2e_type "б"
e2e_wait "Закрыть месяц..."
e2e_type "м"
e2e_wait "Закрытие месяца"
e2e_keys C-y
e2e_type "11"
e2e_keys Tab C-y
e2e_type "2002"
e2e_keys Enter
e2e_wait "Ноябрь 2002 закрыт." 10
e2e_wait "DEMO.2002-11.MIB"
e2e_keys Enter
e2e_wait_gone "Ноябрь 2002 закрыт."
e2e_wait_row 1 "       База:"
[ -f "$work/DEMO.2002-11.MIB" ] || e2e_fail "no copy DEMO.2002-11.MIB"
[ -w "$work/DEMO.2002-11.MIB" ] && [ "$(id -u)" != 0 ] && e2e_fail "the copy is writable"

# The summary of deductions: November's row, its "Касса" the advances.
e2e_payroll_summary "у" "═ Сводка удержаний ═"
e2e_keys C-PageDown
e2e_wait "Ноябрь"
row=$(e2e_screen | grep -F "$(e2e_shown "Ноябрь")" | head -n 1)
case "$row" in
    *"│$(printf '%8s' "$cash")│"*) ;;
    *) e2e_fail "November's \"Касса\" is not $cash: $row" ;;
esac

e2e_keys M-x
e2e_wait "EXIT=0" 10

# Started again: the results (brought back by the desktop) to the front, the cursor to the row's
# start, the opening "Остаток" of the first employee.
e2e_run "clear; $pelvaro DEMO.MIB; echo EXIT=\$?"
e2e_wait "База: $db" 10
e2e_payroll_item "р" "═ Результаты ═"
e2e_keys F5 Home
e2e_wait "$first"
row=$(e2e_screen | grep -F "$first" | head -n 1)
case "$row" in
    *"│$(printf '%7s' "$closing")│"*) ;;
    *) e2e_fail "the opening balance is not November's closing $closing: $row" ;;
esac
e2e_keys M-x
e2e_wait "EXIT=0" 10
echo "PASS"
