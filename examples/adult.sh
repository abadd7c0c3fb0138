#!/bin/sh
# adult.sh - asks agecheck whether the member of a record file is 18 or over, the way a
# calling script should: by the exit status alone, taken right after the call.
# Assumes agecheck on the PATH. Usage: adult.sh RECORD; exits 0 (18 or over), 1 (under 18), 2.
record=${1:?usage: adult.sh RECORD}

agecheck "$record"
status=$? # the next command would replace it
case $status in
0)
    echo "$record: 18 or over"
    ;;
1)
    echo "$record: under 18"
    exit 1
    ;;
254)
    # A failure report may stand on the terminal without a line end; start a fresh line.
    printf '\n%s: no decision (no such file, no readable birth date, or a failure)\n' \
        "$record" >&2
    exit 2
    ;;
*)
    echo "$record: agecheck did not run (status $status)" >&2
    exit 2
    ;;
esac
