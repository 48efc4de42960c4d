#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the server tests.
#
#   cluster.sh start DIR [PORT]   initdb into DIR/data, start on 127.0.0.1, create the
#                                 database and role the tests use; PORT defaults to a free one
#   cluster.sh stop DIR           stop it and remove DIR
#
# DIR/server.env then holds VR_PG_HOST, VR_PG_PORT, VR_PG_DATABASE and VR_PG_USER, and
# DIR/pgpass the role's password in libpq's password-file format (point PGPASSFILE at it).
# Without the server binaries DIR/server.env says VR_PG_MISSING=..., and start succeeds so
# that the tests can skip with that reason; under CI=true a missing server is an error.
#
# As root (CI), the server runs as the "postgres" system user the package creates:
# initdb refuses to run as root.
set -euo pipefail

bindir=${VR_PG_BINDIR:-/usr/lib/postgresql/15/bin}
database=vr_test
role=vr_test
password=vr-test-password

usage() {
  echo "usage: $0 start DIR [PORT] | stop DIR" >&2
  exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
port=${3:-}
case "$dir" in
  /*) ;;
  *) echo "cluster.sh: DIR must be an absolute path" >&2; exit 2 ;;
esac

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  if [ -f "$dir/data/postmaster.pid" ] && [ -x "$bindir/pg_ctl" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 10 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
  local p=$((20000 + RANDOM % 30000))
  while port_in_use "$p"; do p=$((20000 + RANDOM % 30000)); done
  echo "$p"
}

# Throwaway data: no flushes, a small footprint; the socket in the cluster's folder.
start_server() {
  as_owner "$bindir/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 30 \
    -o "-p $2 -c listen_addresses=127.0.0.1 -c unix_socket_directories=$1 -c fsync=off \
-c synchronous_commit=off -c full_page_writes=off -c shared_buffers=16MB -c max_connections=40" \
    start >/dev/null
}

make_template() {
  local template=$1
  rm -rf "$template"
  mkdir -p "$template"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$template"
  local pwfile="$template/initdb.pw"
  printf '%s\n' "$password" >"$pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$pwfile"
  chmod 600 "$pwfile"
  # The superuser logs in through the socket only; the tests' role with its
  # password over TCP, as a till would.
  as_owner "$bindir/initdb" -D "$template/data" -U postgres --encoding=UTF8 --locale=C.UTF-8 --no-sync \
    --auth-local=trust --auth-host=scram-sha-256 >"$template/initdb.log" 2>&1 \
    || { cat "$template/initdb.log" >&2; exit 1; }
  rm -f "$pwfile"
  local p
  p=$(free_port)
  start_server "$template" "$p" || { cat "$template/server.log" >&2; exit 1; }
  as_owner "$bindir/psql" -h "$template" -p "$p" -U postgres -d postgres -v ON_ERROR_STOP=1 -q \
    -c "CREATE ROLE $role LOGIN PASSWORD '$password' CREATEDB" \
    -c "CREATE DATABASE $database OWNER $role" >/dev/null
  as_owner "$bindir/pg_ctl" -D "$template/data" -m fast -w stop >/dev/null
  rm -f "$template/data/postmaster.opts"
  touch "$template/ready"
}

start_cluster() {
  stop_cluster # a cluster left by an interrupted run
  mkdir -p "$dir"
  if [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ] || [ ! -x "$bindir/psql" ]; then
    echo "VR_PG_MISSING='PostgreSQL 15 server binaries not found in $bindir (install postgresql-15)'" >"$dir/server.env"
    if [ "${CI:-}" = true ]; then
      echo "cluster.sh: no PostgreSQL 15 server in $bindir; CI needs postgresql-15" >&2
      exit 1
    fi
    echo "cluster.sh: no PostgreSQL 15 server in $bindir; the server tests will be skipped" >&2
    exit 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
      echo "cluster.sh: running as root needs the postgres system user (package postgresql-15)" >&2
      exit 1
    fi
    chown postgres: "$dir"
    if ! runuser -u postgres -- test -w "$dir"; then
      echo "cluster.sh: the postgres user cannot write $dir (a parent folder is closed to it)" >&2
      exit 1
    fi
  fi
  chmod 755 "$dir"

  # initdb is the slow part (several seconds on a busy machine): a cluster made once,
  # with its role and database, is kept beside DIR and copied for every start.
  local template="${VR_PG_TEMPLATE:-$dir.template}"
  if [ ! -f "$template/ready" ]; then
    make_template "$template"
  fi
  cp -a "$template/data" "$dir/data"

  local tries=0
  while :; do
    if [ -z "$port" ] || [ $tries -gt 0 ]; then
      port=$(free_port)
    fi
    if start_server "$dir" "$port"; then
      break
    fi
    tries=$((tries + 1))
    if [ $tries -ge 5 ]; then
      cat "$dir/server.log" >&2 || true
      echo "cluster.sh: the server did not start" >&2
      exit 1
    fi
  done

  umask 077
  printf '127.0.0.1:%s:*:%s:%s\n' "$port" "$role" "$password" >"$dir/pgpass"
  cat >"$dir/server.env" <<EOF
VR_PG_HOST=127.0.0.1
VR_PG_PORT=$port
VR_PG_DATABASE=$database
VR_PG_USER=$role
VR_PG_BINDIR=$bindir
EOF
  echo "PostgreSQL test cluster on 127.0.0.1:$port in $dir"
}

case "$command" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  *) usage ;;
esac
