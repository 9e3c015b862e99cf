# shellcheck shell=bash disable=SC2034
# What the scripts share: where things are, and how to give up.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Dependencies and Wine prefixes live outside the checkout, so that checkouts share them.
cache=${KOVRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kovra}

die() {
  echo "${0##*/}: $*" >&2
  exit 1
}
