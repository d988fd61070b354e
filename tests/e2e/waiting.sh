# Waiting for what a check looks for, shared by the end-to-end scripts.
# The sourcing script defines fail(), which ends it with a message.

# Runs "$@" until it succeeds or `limit` seconds have passed, however long
# each try takes: a loaded machine may take a while.
limit=${E2E_LIMIT:-60}
eventually() {
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# The same, failing with the name of what it waited for.
wait_for() {
  local what=$1
  shift
  eventually "$@" || fail "gave up after ${limit} s waiting for $what"
}
