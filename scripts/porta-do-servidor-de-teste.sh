# Sourced by the scripts that start a Firebird test server (run-tests.sh, dia-duas-caixas.sh):
#   inicia_servidor_de_teste DIR PASSWORD
# starts one in DIR on the first port from 30500 up whose lock file no other run holds (held on descriptor 9 until
# the calling script ends), passing over a port another program holds (the server tells when it could not listen on
# it itself), and leaves the port in $port. Exits the calling script when no port is free or the server fails.
inicia_servidor_de_teste() {
  local dir=$1 senha=$2 locks status
  locks="${TMPDIR:-/tmp}/morvela-test-ports-$(id -u)"
  mkdir -p "$locks"
  port=30500
  while :; do
    [ "$port" -lt 30600 ] || { echo "no free port for the test server" >&2; exit 1; }
    exec 9>"$locks/$port.lock"
    if flock -n 9; then
      status=0
      scripts/firebird-test-server.sh start "$dir" "$port" "$senha" || status=$?
      [ "$status" -eq 0 ] && return 0
      [ "$status" -eq 3 ] || exit "$status"
    fi
    exec 9>&-
    port=$((port + 1))
  done
}
