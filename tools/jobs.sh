# The parallel jobs of tools/run.sh and tools/test.sh (sourced by both):
# ZEL_JOBS when set, else every core. Anything but a whole number of 1 or
# more is refused, so the setting never reaches a command as something else.
zel_jobs=${ZEL_JOBS:-$(nproc)}
if ! [[ "$zel_jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "ZEL_JOBS must be a whole number of 1 or more, not '$zel_jobs'" >&2
  exit 2
fi
