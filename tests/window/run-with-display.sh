#!/bin/sh
# Runs a test program with a display: the one there is, else a virtual one from xvfb-run, which looks for a free
# server number from one picked by the process id (tests run side by side then do not reach for the same one).
# Without either the program runs as it is and its window tests skip, saying why.
if [ -n "$DISPLAY" ]; then exec "$@"; fi
if command -v xvfb-run > /dev/null 2>&1; then exec xvfb-run -a -n $((100 + $$ % 5000)) -s "-screen 0 1280x720x24" "$@"; fi
exec "$@"
