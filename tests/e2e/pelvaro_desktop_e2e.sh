#!/bin/bash
# The payroll desk's desktop file on a real terminal (tmux), on a fresh copy of the demo
# database, the date set with faketime. In March: the about box (no MIB2.DSK yet), the three
# employee windows, the payroll fund summary, the calendar moved and the calculator with
# "200+1" typed, the timesheet scrolled; Alt+X writes MIB2.DSK. Started again with no
# parameters: the database reopened and the same picture, and "=" in the calculator gives 201.
# Started in June: the summary shows the same periods, those of the file's closed months.
#   pelvaro_desktop_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
if ! command -v faketime >/dev/null 2>&1; then
    echo "skipped: faketime is not installed"
    exit 77
fi
# The date runs on from the day given; the monotonic clock (ticks, key timing) stays real. A
# sanitizer build takes the preloaded library after its own runtime.
on_day() {
    echo "ASAN_OPTIONS=verify_asan_link_order=0 FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '@$1 10:00:00' $pelvaro"
}

# The desktop's rows (3 to 24 of the screen), and where the cursor stands when it shows.
desktop_picture() {
    e2e_screen | sed -n '3,24p'
    if [ "$(e2e_flag cursor_flag)" = 1 ]; then echo "cursor $(e2e_flag cursor_x),$(e2e_flag cursor_y)"; fi
}
calculator_shows() {
    local shown=
    for _ in $(seq 100); do
        shown=$(e2e_screen | grep -oE '║ +-?[0-9][0-9.]* +║' | head -n 1 | grep -oE -- '-?[0-9][0-9.]*')
        [ "$shown" = "$1" ] && return 0
        sleep 0.05
    done
    e2e_fail "the calculator shows '$shown', not $1"
}

e2e_start 80 25
e2e_run "cd $work; $(on_day 1996-03-15) DEMO.MIB; echo EXIT=\$?"
e2e_wait "Вы прочли ?" 10
e2e_keys Enter
e2e_wait "База: $db"

e2e_payroll_item "и" "═ Информация сотрудников ═"
e2e_payroll_item "р" "═ Результаты ═"
e2e_payroll_item "т" "═ Табель ═"
e2e_keys PageDown Down Down
# The payroll fund: the months the demo's year has closed, whatever the day (November is open).
e2e_payroll_summary "ф" "═ Фонд заработной платы ═"
e2e_wait "Март"
e2e_wait "1 КВАРТАЛ"
# The calendar, moved three columns to the right with Ctrl+F5.
e2e_keys F10 Enter
e2e_wait "Калькулятор"
e2e_type "л"
e2e_wait "Календарь"
e2e_keys C-F5 Right Right Right Enter
e2e_keys F9
e2e_wait "Калькулятор"
e2e_type "200+1"
calculator_shows 1
before=$(desktop_picture)

e2e_keys M-x
e2e_wait "EXIT=0" 10
[ -f "$work/MIB2.DSK" ] || e2e_fail "no MIB2.DSK after the end"

# Started again without parameters: the file brings it all back.
e2e_run "clear; $(on_day 1996-03-15); echo EXIT=\$?"
e2e_wait "База: $db" 10
e2e_wait "Калькулятор"
after=$(desktop_picture)
if [ "$after" != "$before" ]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    e2e_fail "the restored desktop differs from the saved one"
fi
if e2e_screen | grep -qF "$(e2e_shown "Вы прочли")"; then e2e_fail "the about box came with the desktop file"; fi
e2e_type "="
calculator_shows 201
e2e_keys M-x
e2e_wait "EXIT=0" 10

# In June the summary has the same periods: those of the file's closed months.
e2e_run "clear; $(on_day 1996-06-15); echo EXIT=\$?"
e2e_wait "База: $db" 10
e2e_payroll_summary "ф" "Май"
e2e_wait "1 КВАРТАЛ"
e2e_keys M-x
e2e_wait "EXIT=0" 10
echo "PASS"
