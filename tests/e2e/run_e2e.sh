#!/bin/sh
# Runs one end-to-end script, or reports it skipped (77) when tmux or its program is missing.
#   run_e2e.sh SCRIPT PROGRAM
script=$1
program=${2:-}
if ! command -v tmux >/dev/null 2>&1; then
    echo "skipped: tmux is not installed"
    exit 77
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then
    echo "skipped: the program under test is not built"
    exit 77
fi
exec bash "$script" "$program"
