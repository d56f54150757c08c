#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program alone and starts it in the
# folder this command was run from, where it keeps QSLdefaults.txt and
# QSLlines.adif.txt. Arguments go to the program (a file to choose, --help).
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$checkout" && scripts/setup.sh --program)
exec "$checkout/build/src/app/morvel" "$@"
