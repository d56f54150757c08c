#!/usr/bin/env bash
# Installs what is missing, builds and starts Morvel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/src/app/morvel
