#!/bin/bash
# Printing a table on a real terminal (tmux), on a fresh copy of the demo database, with the
# printer a file (PRINTER=./out.prn): "Сводка удержаний" opened from "База" → "Сводки", then the
# results window printed with "Печ&ать" and "&Начать" of "Печать документов". The file holds the
# payroll desk's job start, the title line "Результаты" and the table, the bytes paytool
# print-table gives for the same database.
#   pelvaro_print_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
paytool=$(cd "$(dirname "$pelvaro")/../.." && pwd)/tools/paytool/paytool
out=$work/out.prn
cp866() { printf '%s' "$1" | iconv -f UTF-8 -t CP866; }

e2e_start 80 25
e2e_run "cd $work; PRINTER=./out.prn $pelvaro DEMO.MIB; echo EXIT=\$?"
e2e_wait "Вы прочли ?" 10
e2e_keys Enter
e2e_wait "База: $db"

# "База", "Сводки", "Сводка удержаний...".
e2e_keys F10
e2e_type "б"
e2e_wait "Результаты"
e2e_type "с"
e2e_wait "Сводка удержаний..."
e2e_type "у"
e2e_wait "═ Сводка удержаний ═"
e2e_wait "По месяцам"
e2e_wait "Остаток на начало"

# The results window, and its print: Alt+F is "Печ&ать" (А lies on F).
e2e_keys F10
e2e_type "б"
e2e_wait "Результаты"
e2e_type "р"
e2e_wait "═ Результаты ═"
e2e_keys M-f
e2e_wait "Печать документов"
e2e_wait "Начать"
e2e_keys Enter
e2e_wait_gone "Печать документов"
# Until the progress window has gone, the job complete.
e2e_wait_gone "Принтер" 10
e2e_wait_row 1 "База: $db"
[ -s "$out" ] || e2e_fail "nothing printed to $out"

# The job start: reset, top margin 2, skip perforation 2, page length 56, left margin 6, NLQ off,
# slashed zero off, right margin 138, justify; then the title line.
start=$(head -c 26 "$out" | od -An -tx1 | tr -d ' \n')
[ "$start" = "1b401b63021b4e021b43381b6c061b78301b7e301b518a1b6101" ] || e2e_fail "the job starts with $start"
title=$(cp866 "Результаты")
[ "$(tail -c +27 "$out" | head -c $(( ${#title} + 2 )) | od -An -tx1)" = "$(printf '%s\r\n' "$title" | od -An -tx1)" ] ||
    e2e_fail "no title line \"Результаты\" after the job start"
# The table: its top line, the names' pane title, the closing line, every line ended by CR LF.
grep -aq "$(cp866 "┌────────────────────╥")" "$out" || e2e_fail "no top line of the table"
grep -aq "$(cp866 "│Фамилия Имя Отчество║")" "$out" || e2e_fail "no title of the names"
grep -aq "$(cp866 "└────────────────────╨")" "$out" || e2e_fail "no closing line of the table"
[ "$(tail -c 2 "$out" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || e2e_fail "the last line does not end with CR LF"
if [ -x "$paytool" ]; then
    "$paytool" print-table "$work/DEMO.MIB" results -o "$work/paytool.prn" || e2e_fail "paytool print-table failed"
    cmp -s "$out" "$work/paytool.prn" || e2e_fail "the desk's print and paytool print-table differ"
fi

e2e_keys M-x
e2e_wait "EXIT=0" 10
echo "PASS"
