#!/bin/sh
# The strip of the package's programs (make deb): the symbols, and the compilers' .comment
# section, which lintian counts as unneeded.
exec strip --remove-section=.comment "$@"
