#!/bin/sh
# Runs one GUI test (or tool) under a virtual X server of its own:
#   xvfb-run-test.sh -a COMMAND [ARG...]
#
# ctest -j starts many GUI tests at the same moment. xvfb-run -a looks for the
# first free display from its start number, so when every run starts at the
# same number they race for the same displays; after ten lost races xvfb-run
# runs the command without any server and then fails on its own clean-up.
# A start number drawn for each run spreads the runs over many displays.
set -e
start=$(( 100 + $(od -An -N2 -tu2 /dev/urandom) % 30000 ))
exec xvfb-run -n "$start" "$@"
