#!/bin/bash
# The payroll desk's tables on a real terminal (tmux), on a fresh copy of the demo database:
# the timesheet opened from the menu, 21 typed into "По календарю" of the first employee and
# Down, the results window showing that employee recomputed, F2 writing the file, Alt+Ins in a
# table opening "Новый сотрудник" (not the commander), and the value still there when the desk
# is started again on the file (with the windows the desktop file brings back).
#   pelvaro_tables_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
identity() { stat -c '%i %.9Y %s' "$db"; }
first="$(e2e_shown "Абдыкадыров Нурлан Б")║"

e2e_payroll_demo "$pelvaro"

e2e_payroll_item "т" "═ Табель ═"
e2e_wait "$first          1│    31│ 21│   168│"
# From the names into the grid, to the next cell ("По календарю"), 21 over its first column.
e2e_keys Right C-Right
e2e_type "21"
e2e_keys Down
e2e_wait "$first          1│    21│ 21│   168│"
e2e_wait_row 1 " *  ?  База:"

# The results: the headcount share of the first employee is now 21 / 21.
e2e_payroll_item "р" "═ Результаты ═"
e2e_wait "$first          1│  1│ 2320,00│ 1,0│"

before=$(identity)
e2e_keys F2
for _ in $(seq 100); do [ "$(identity)" != "$before" ] && break; sleep 0.05; done
[ "$(identity)" != "$before" ] || e2e_fail "F2 did not write $db"
e2e_wait_row 1 "    ?  База:"

# Alt+Ins in a table hires: the name dialog, not the commander's message.
e2e_keys M-IC
e2e_wait "Новый сотрудник"
e2e_wait "Имя сотрудника"
e2e_keys Escape
e2e_wait_gone "Новый сотрудник"
e2e_wait "═ Результаты ═"

e2e_keys M-x
e2e_wait "EXIT=0" 10

# Started again on the file, the desktop the end saved comes back (no about box), and the
# timesheet, brought to the front from the menu, shows what was saved.
e2e_run "clear; $pelvaro DEMO.MIB; echo EXIT=\$?"
e2e_wait "База: $db" 10
e2e_wait "═ Результаты ═"
e2e_payroll_item "т" "═ Табель ═"
e2e_wait "$first          1│    21│ 21│   168│"
e2e_keys M-x
e2e_wait "EXIT=0" 10
echo "PASS"
