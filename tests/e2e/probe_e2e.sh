#!/bin/bash
# The terminal backend on a real terminal (tmux): keys, Cyrillic, mouse, resize, and the shell
# as it was after a normal end, SIGTERM, SIGQUIT, SIGPIPE and Ctrl+Z; SIGXFSZ does not end it.
#   probe_e2e.sh PATH-TO-terminal-probe
. "$(dirname "$0")/lib.sh"
probe=$1

e2e_start 80 25
e2e_run "echo MARKER-1; stty -g > $E2E_DIR/before; $probe $E2E_DIR/pid; stty -g > $E2E_DIR/after; cmp -s $E2E_DIR/before $E2E_DIR/after && echo TTY-SAME-1"
e2e_wait "Проба терминала"
e2e_expect_flag alternate_on 1
e2e_wait "size 80x25"
e2e_wait "╔═╗ ░▒▓ ►◄"
e2e_wait "$(printf '─%.0s' $(seq 40))$(printf '▒%.0s' $(seq 20))"

e2e_keys C-Up
e2e_wait "key 8D00"
e2e_keys F10
e2e_wait "key 4400"
e2e_keys M-x
e2e_wait "key 2D00"
e2e_keys S-Tab
e2e_wait "key 0F00"
# The keys of the keyboard handler's table and others the desks use, as tmux sends them.
for pair in C-Enter:1C0A M-Enter:001C C-Insert:9200 S-Insert:D200 C-Delete:9300 S-Delete:D300 \
            M-Insert:A200 M-Delete:A300 M-Space:0200 M-BSpace:000E C-Down:9100 S-F6:5900 \
            M-F3:6A00 C-F5:6200 M-1:7800 M-Escape:0100 C-PageUp:8400; do
    e2e_keys "${pair%%:*}"
    e2e_wait "key ${pair#*:}"
done
e2e_type "Иванов Ёж"
e2e_wait "text Иванов Ёж"
e2e_keys S-F3
e2e_wait "key 5600"

# A click as the terminal reports it: press, then release at column 11, row 6.
e2e_type $'\e[<0;11;6M'
e2e_wait "mouse 0@10,5 "
e2e_type $'\e[<0;11;6m'
e2e_wait "mouse 1@10,5 "

e2e_resize 100 30
e2e_wait "size 100x30"
e2e_resize 80 25
e2e_wait "size 80x25"

e2e_keys Escape
e2e_wait "TTY-SAME-1"
e2e_expect_shell_restored "MARKER-1"
e2e_wait_gone "Проба терминала"

# Ended by a signal: the same, whichever signal it is.
for sig in TERM QUIT PIPE; do
    rm -f "$E2E_DIR/pid"
    e2e_run "clear; echo MARKER-$sig; $probe $E2E_DIR/pid; stty -g > $E2E_DIR/after; cmp -s $E2E_DIR/before $E2E_DIR/after && echo TTY-SAME-$sig"
    e2e_wait "Проба терминала"
    kill -"$sig" "$(cat "$E2E_DIR/pid")"
    e2e_wait "TTY-SAME-$sig"
    e2e_expect_shell_restored "MARKER-$sig"
done

# SIGXFSZ (a write over ulimit -f) does not end it: the write fails instead.
e2e_run "clear; echo MARKER-XFSZ; $probe $E2E_DIR/pid; stty -g > $E2E_DIR/after; cmp -s $E2E_DIR/before $E2E_DIR/after && echo TTY-SAME-XFSZ"
e2e_wait "Проба терминала"
kill -XFSZ "$(cat "$E2E_DIR/pid")"
e2e_type "жив"
e2e_wait "text жив"
e2e_expect_flag alternate_on 1
e2e_keys Escape
e2e_wait "TTY-SAME-XFSZ"
e2e_expect_shell_restored "MARKER-XFSZ"

# With the terminal type of the outer terminal (REP, other erase rules) the screen is the same.
e2e_run "clear; TERM=xterm-256color $probe"
e2e_wait "Проба терминала"
e2e_wait "$(printf '─%.0s' $(seq 40))$(printf '▒%.0s' $(seq 20))"
e2e_type "Ёж"
e2e_wait "text Ёж"
e2e_keys Escape
e2e_wait_gone "Проба терминала"
e2e_expect_flag alternate_on 0

# Ctrl+Z under a shell with job control: stopped with the shell's screen back, then fg.
e2e_run "clear; exec bash --norc --noprofile -i"
e2e_wait '$'
e2e_run "PS1='> '; echo MARKER-3; $probe $E2E_DIR/pid"
e2e_wait "Проба терминала"
e2e_keys C-z
e2e_wait "Stopped"
e2e_expect_shell_restored "MARKER-3"
e2e_run "fg"
e2e_wait "Проба терминала"
e2e_expect_flag alternate_on 1
e2e_type "ок"
e2e_wait "text ок"
e2e_keys Escape
e2e_wait_gone "Проба терминала"
e2e_expect_shell_restored "MARKER-3"
echo "PASS"
