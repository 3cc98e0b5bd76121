#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt that are missing,
# and keeps the system services of the packages the tests only use as peers
# stopped and disabled at boot: the tests start agents of their own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
peer_services=(snmpd)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Stops a peer's service and keeps it from starting at boot, with systemd
# running or not; says so only when it changed something.
quiet_service() {
  local s=$1 changed=""
  [ -e "/etc/init.d/$s" ] || [ -e "/lib/systemd/system/$s.service" ] || return 0
  if [ -d /run/systemd/system ]; then
    if systemctl is-active --quiet "$s.service"; then
      $sudo systemctl stop "$s.service"
      changed=1
    fi
  elif [ -e "/etc/init.d/$s" ] && $sudo service "$s" status >/dev/null 2>&1; then
    # The script stops the daemon of its pid file only, not the tests' agents.
    $sudo service "$s" stop >/dev/null
    changed=1
  fi
  # systemctl disables offline as well, the SysV links with the unit's.
  if command -v systemctl >/dev/null && systemctl is-enabled --quiet "$s.service" 2>/dev/null; then
    $sudo systemctl disable --quiet "$s.service" 2>/dev/null
    changed=1
  fi
  if compgen -G "/etc/rc[2-5].d/S*$s" >/dev/null; then
    $sudo update-rc.d "$s" disable >/dev/null 2>&1
    changed=1
  fi
  [ -z "$changed" ] || echo "$s: stopped and disabled at boot (the tests start their own agents)"
}

# Each package once, though a group of the list may name one again.
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$here/debian-packages.txt" | awk '!seen[$0]++')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get)
  # Without a policy of the machine's own, one that keeps the packages'
  # services from starting during the install, removed afterwards.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    trap '$sudo rm -f "$policy"' EXIT
  fi
  # One line names what is installed; the package manager's own output goes
  # to the log that line names, and shows only when the install fails.
  log="$here/../build/debian-packages.log"
  mkdir -p "$(dirname "$log")"
  log="$(cd "$(dirname "$log")" && pwd)/$(basename "$log")"
  echo "installing ${#missing[@]} Debian packages (${missing[*]}); apt-get's output: $log"
  : >"$log"
  if ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
    if ! { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; } >>"$log" 2>&1; then
      tail -n 20 "$log" >&2
      echo "the Debian packages could not be installed; the whole output is in $log" >&2
      exit 1
    fi
  fi
fi

for s in "${peer_services[@]}"; do quiet_service "$s"; done
