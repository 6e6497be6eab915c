#!/bin/bash
# A month's folder copied with its desktop file (cp -a, as a bookkeeper starts a new month from
# the last one): the desk started in the copy on its DEMO.MIB works on the copy's file, and an
# edit saved there leaves the original folder's files byte for byte as they were. Started in the
# copy without parameters, the desktop file brings back the copy's database, not the original.
#   pelvaro_folder_copy_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
first="$(e2e_shown "Абдыкадыров Нурлан Б")║"

# Last month: the timesheet open at the end, so MIB2.DSK names the database and the window.
e2e_payroll_demo "$pelvaro"
e2e_payroll_item "т" "═ Табель ═"
e2e_keys M-x
e2e_wait "EXIT=0" 10
[ -f "$work/MIB2.DSK" ] || e2e_fail "no MIB2.DSK after the end"

copy=$E2E_DIR/copy
cp -a "$work" "$copy"
original=$(sha256sum "$work/DEMO.MIB" "$work/MIB2.DSK" | cut -d' ' -f1)

# This month, in the copy: its own file in the title row, the timesheet back, 21 typed over the
# first employee's "По календарю" and F2.
e2e_run "clear; cd $copy; $pelvaro DEMO.MIB; echo EXIT=\$?"
e2e_wait "База: $copy/DEMO.MIB" 10
e2e_wait "$first          1│    31│ 21│   168│"
e2e_keys Right C-Right
e2e_type "21"
e2e_keys Down
e2e_wait "$first          1│    21│ 21│   168│"
e2e_keys F2
e2e_wait_row 1 "    ?  База:"
e2e_keys M-x
e2e_wait "EXIT=0" 10

[ "$(sha256sum "$work/DEMO.MIB" "$work/MIB2.DSK" | cut -d' ' -f1)" = "$original" ] ||
    e2e_fail "the original folder's files changed"
cmp -s "$work/DEMO.MIB" "$copy/DEMO.MIB" && e2e_fail "the copy's DEMO.MIB was not written"

# Without parameters the copy's desktop file opens the copy's database, with the edit.
e2e_run "clear; $pelvaro; echo EXIT=\$?"
e2e_wait "База: $copy/DEMO.MIB" 10
e2e_wait "$first          1│    21│ 21│   168│"
e2e_keys M-x
e2e_wait "EXIT=0" 10
echo "PASS"
