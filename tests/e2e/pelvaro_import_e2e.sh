#!/bin/bash
# The timesheet from a spreadsheet on a real terminal (tmux), on a fresh copy of the demo
# database: "Импорт табеля..." of the "База" menu, the file typed into its dialog (Windows-1251,
# ";" separated, as a spreadsheet with a Russian locale saves it), the preview with its change
# and its line that cannot be used, "Применить" marking the database and the timesheet showing
# the new figure, "Отменить импорт" bringing the old one back, and the file untouched when the
# desk ends without saving.
#   pelvaro_import_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
identity() { sha256sum "$db" | cut -d' ' -f1; }
first="$(e2e_shown "Абдыкадыров Нурлан Б")║"

# "Табельный номер;По календарю", then the first employee's 21 and a number nobody has.
printf '\322\340\341\345\353\374\355\373\351 \355\356\354\345\360;\317\356 \352\340\353\345\355\344\340\360\376\r\n1;21\r\n999;5\r\n' \
    > "$work/SHEET.CSV"
before=$(identity)

e2e_payroll_demo "$pelvaro"

e2e_payroll_item "т" "═ Табель ═"
e2e_wait "$first          1│    31│"

e2e_payroll_item "б" "═ Импорт табеля ═"
e2e_type "SHEET.CSV"
e2e_keys Enter
e2e_wait "Файл SHEET.CSV: изменений 1, сотрудников 1, нельзя взять строк: 1"
e2e_wait "По календарю             31 ->     21"
e2e_wait "Строка 3: неизвестный табельный номер 999"
e2e_keys Enter
e2e_wait_gone "Из файла"
e2e_wait "$first          1│    21│"
e2e_wait_row 1 " *  ?  База:"

e2e_payroll_item "н" "$first          1│    31│"

e2e_keys M-x
e2e_wait "Вы изменяли информацию"
e2e_type "н"
e2e_wait "EXIT=0" 10
[ "$(identity)" = "$before" ] || e2e_fail "the database changed without a save"
echo "PASS"
