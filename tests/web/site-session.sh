# Sourced by tests/web/run and bench/web/run, from the repository's root: builds the site
# (scripts/web --build-only), installs Debian's Chromium and the npm driver (at a version known
# to drive it; never a browser of the driver's own), and serves the site on 127.0.0.1 until
# the calling script ends. Sets site, site_url and driver_modules.
site=$(scripts/web --build-only | tail -n 1)
scripts/setup chromium
driver_modules=$PWD/build-web/test-driver/node_modules
if [ ! -d "$driver_modules/playwright-core" ]; then
  npm install --prefix "${driver_modules%/node_modules}" --no-save --no-package-lock --no-audit \
    --no-fund --silent playwright-core@1.64.1
fi
site_log=$(mktemp -d)
python3 web/serve.py "$site" 0 >"$site_log/address" 2>"$site_log/requests" &
site_server=$!
trap 'kill "$site_server" 2>/dev/null; rm -rf "$site_log"' EXIT
for _ in $(seq 100); do
  grep -q '^serving' "$site_log/address" 2>/dev/null && break
  sleep 0.1
done
site_url=$(sed -n 's/^serving .* at \(http[^ ]*\)$/\1/p' "$site_log/address")
if [ -z "$site_url" ]; then
  echo "the site server did not start" >&2
  exit 1
fi
