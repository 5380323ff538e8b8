#!/bin/sh
# run-as.sh LINK PROGRAM [ARG...]: runs PROGRAM's arguments through LINK, a
# second name of the program (CTest always names the program itself).
link=$1
shift 2
exec "$link" "$@"
