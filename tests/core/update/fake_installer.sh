#!/bin/sh
# Stands in for the update installer in tests: adds a line to the file named by
# QUINTARO_FAKE_INSTALLER_LOG + ".runs" for every run, writes each argument it was given on a
# line of its own into the file QUINTARO_FAKE_INSTALLER_LOG names, then exits. The argument
# file appears last and whole (written beside it, then moved), so a test that sees it reads
# everything.
log="$QUINTARO_FAKE_INSTALLER_LOG"
[ -n "$log" ] || exit 2
echo run >> "$log.runs"
for argument in "$@"; do
    printf '%s\n' "$argument"
done > "$log.writing" && mv -f "$log.writing" "$log"
