#!/bin/bash
# The platform demo on a real terminal (tmux): started at 80x25, the menu opened with F10 and
# with Alt+letter (a Russian hot letter on its Latin key), Cyrillic typed as UTF-8 and shown,
# the dialog run, the tmux window resized and the screen re-laid, quit with Alt+X, and the shell
# as it was afterwards.
#   demo_e2e.sh PATH-TO-platform-demo
. "$(dirname "$0")/lib.sh"
demo=$1

e2e_start 80 25
e2e_run "echo MARKER-DEMO; stty -g > $E2E_DIR/before; $demo; stty -g > $E2E_DIR/after; cmp -s $E2E_DIR/before $E2E_DIR/after && echo TTY-SAME"
e2e_wait "Наберите текст"
e2e_expect_flag alternate_on 1
e2e_wait_gone "MARKER-DEMO"
e2e_wait_row 1 "Ё  Файлы  Окна"
e2e_wait_row 25 "F3 Диалог  F10 Меню  Alt-X Выход"

# F10: the menu bar is active (its status line shows), Down opens the first menu.
e2e_keys F10
e2e_wait_row 25 "Enter Выбрать"
e2e_keys Down
e2e_wait "О программе"
# One Esc at a time, each seen on the screen before the next key: an Esc with another key
# right behind it is Alt with that key, as terminals send it.
e2e_keys Escape
e2e_wait_gone "О программе"
if e2e_screen | sed -n 25p | grep -qF -- "$(e2e_shown "Enter Выбрать")"; then e2e_keys Escape; fi
e2e_wait_row 25 "F3 Диалог"

# Alt+letter: "&Файлы" answers to the key A (Ф), "&Окна" to J (О).
e2e_keys M-a
e2e_wait "Диалог...    F3"
e2e_keys Escape
e2e_wait_gone "Диалог...    F3"
e2e_keys M-j
e2e_wait "Черепицей"
e2e_keys Escape
e2e_wait_gone "Черепицей"

# Cyrillic typed as UTF-8 into the focused window.
e2e_type "Привет, мир! Ёлка"
e2e_wait "Привет, мир! Ёлка"

# The dialog: F3 runs it, Enter presses its default button.
e2e_keys F3
e2e_wait "Вопрос к вам"
e2e_keys Enter
e2e_wait "Ответ: Да"
e2e_wait_gone "Вопрос к вам"

# A resize re-lays the screen: the status line moves to the new last row.
e2e_resize 100 30
e2e_wait_row 30 "F3 Диалог  F10 Меню"
e2e_wait_row 1 "Ё  Файлы  Окна"
e2e_wait "Привет, мир! Ёлка"
e2e_resize 80 25
e2e_wait_row 25 "F3 Диалог  F10 Меню"

e2e_keys M-x
e2e_wait "TTY-SAME" 10
e2e_expect_shell_restored "MARKER-DEMO"
e2e_wait_gone "Наберите текст"
echo "PASS"
