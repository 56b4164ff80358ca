#!/usr/bin/env bash
# The manual page of one program, made by help2man from its --help text and
# gzipped as Debian wants it (best compression, no time stamp). The page is
# named after the program file, with the version its --version prints
# ("zelmora 2.0 (grid 100 x 100)" gives 2.0), since all three programs call
# themselves zelmora there.
# Usage: tools/package/manpage.sh PROGRAM-FILE NAME DESCRIPTION OUT.1.gz
set -euo pipefail
program=$1 name=$2 what=$3 out=$4
version=$("$program" --version | head -n 1 | cut -d ' ' -f 2)
page=${out%.gz}
help2man --no-info --section=1 --name="$what" --version-string="$name $version" --output="$page" "$program"
gzip -9nf "$page"
