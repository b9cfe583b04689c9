#!/usr/bin/env bash
# Runs the nested Windows build within the job limit of the build that runs
# it, which ninja (without a jobserver) does not hand down: JOBS when given,
# else the -j of the nearest ninja or make among this process's ancestors;
# with neither, the inner tool's own default, as the outer one has.
# Usage: windows-build.sh CMAKE BINARY_DIR TARGET[,TARGET...] [JOBS]
set -euo pipefail
cmake=$1 dir=$2 target=$3 jobs=${4:-}
pid=$PPID
while [ -z "$jobs" ] && [ "$pid" -gt 1 ] && [ -r "/proc/$pid/cmdline" ]; do
  mapfile -d '' args <"/proc/$pid/cmdline"
  case "$(basename "${args[0]:-}")" in
    ninja | ninja-build | make | gmake)
      for ((i = 1; i < ${#args[@]}; i++)); do
        case "${args[i]}" in
          -j | --jobs) jobs=${args[i + 1]:-} ;;
          --jobs=*) jobs=${args[i]#--jobs=} ;;
          -j*) jobs=${args[i]#-j} ;;
        esac
      done
      break
      ;;
  esac
  pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status")
done
IFS=, read -ra targets <<<"$target"
exec "$cmake" --build "$dir" --target "${targets[@]}" ${jobs:+-j "$jobs"}
