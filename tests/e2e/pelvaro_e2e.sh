#!/bin/bash
# The payroll desk on a real terminal (tmux), on a fresh copy of the demo database: the about
# box, the title row with "База:" and the file name, a help topic on F1 (also over an open
# menu), Alt+Esc with no commander to be found (and the command processor on the shell's own
# screen, nothing of the desk left under its prompt), the calculator's
# 200 + 10 % = 220, F2 writing the file, Alt+F4 closing the database, Alt+X quitting, and the
# shell as it was afterwards; then the look-alike letters as Latin ones with --latin-glyphs.
#   pelvaro_e2e.sh PATH-TO-pelvaro
. "$(dirname "$0")/lib.sh"
pelvaro=$1
e2e_demo_data "$pelvaro"
identity() { stat -c '%i %.9Y %s' "$db"; }

e2e_start 80 25
e2e_run "cd $work; echo MARKER-PELVARO; stty -g > $E2E_DIR/before; $pelvaro DEMO.MIB; echo EXIT=\$?; stty -g > $E2E_DIR/after; cmp -s $E2E_DIR/before $E2E_DIR/after && echo TTY-SAME"
e2e_wait "Вы прочли ?" 10
e2e_keys Enter
e2e_wait "База: $db"
e2e_wait_gone "Вы прочли ?"

e2e_keys F1
e2e_wait "Помощь"
e2e_wait "Общие сведения"
e2e_keys Escape
e2e_wait_gone "Общие сведения"

# Alt+Esc with no commander anywhere: the message, the offer of the command processor, "Нет".
e2e_keys M-Escape
e2e_wait "Norton Commanderне найден."
e2e_wait "Файл NCMAIN.EXE"
e2e_wait "Вызвать просто DOS ?"
e2e_keys Right Enter
e2e_wait_gone "Вызвать просто DOS ?"
e2e_wait "База: $db"
# Again, with "Да": the command processor gets the shell's own screen, with nothing of the desk's
# picture (the question box included) left under its prompt; "exit" brings the desk back.
e2e_keys M-Escape
e2e_wait "Вызвать просто DOS ?"
e2e_keys Enter
e2e_wait "Используйте команду EXIT для возврашения..."
e2e_wait_gone "Вызвать просто DOS ?"
e2e_wait_gone "База: $db"
e2e_expect_flag alternate_on 0
e2e_type "exit"
e2e_keys Enter
e2e_wait "База: $db"
e2e_expect_flag alternate_on 1

# F1 in an open menu: the help window lies over the menu box.
e2e_keys F10 Right Down F1
e2e_wait_row 5 "╔═[■]══════"
e2e_keys Escape
e2e_wait_gone "Помощь ═"
e2e_keys Escape
e2e_wait_gone "Сменить подкаталог"
# The bar is still active: F9, the calculator item's key, leaves it and opens the calculator.
e2e_keys F9
e2e_wait "Калькулятор"
e2e_type "200+10%"
shown=
for _ in $(seq 100); do
    shown=$(e2e_screen | grep -oE '║ +-?[0-9][0-9.]* +║' | head -n 1 | grep -oE -- '-?[0-9][0-9.]*')
    [ "$shown" = 220 ] && break
    sleep 0.05
done
[ "$shown" = 220 ] || e2e_fail "the calculator shows '$shown', not 220"
e2e_keys M-F3
e2e_wait_gone "Калькулятор"

before=$(identity)
e2e_keys F2
for _ in $(seq 100); do [ "$(identity)" != "$before" ] && break; sleep 0.05; done
[ "$(identity)" != "$before" ] || e2e_fail "F2 did not write $db"
e2e_wait "База: $db"

e2e_keys M-F4
e2e_wait_gone "База:"

e2e_keys M-x
e2e_wait "TTY-SAME" 10
e2e_wait "EXIT=0"
# The start's lines, written before the screen was taken, are still there.
e2e_wait "Pelvaro 286, Beta version 0.5/Velmorant 2.0"
if e2e_screen | grep -qF "EMS"; then e2e_fail "a word about expanded memory, which Linux does not have"; fi
e2e_expect_shell_restored "MARKER-PELVARO"

# The old look, one option away: the look-alike letters come as the Latin ones ("Бaзa"), and
# "База" in Cyrillic is nowhere on the screen. Started without the desktop file the end wrote, so
# that the about box comes again.
e2e_run "clear; rm MIB2.DSK; $pelvaro --latin-glyphs DEMO.MIB; echo EXIT2=\$?"
E2E_LATIN_GLYPHS=1 e2e_wait "Вы прочли ?" 10
e2e_keys Enter
E2E_LATIN_GLYPHS=1 e2e_wait "База: $db"
e2e_screen | grep -qF "База" && e2e_fail "--latin-glyphs: Cyrillic look-alikes on the screen"
e2e_keys M-x
e2e_wait "EXIT2=0" 10
echo "PASS"
