# What the tests of the real window under Xvfb share: finding the viewer's window, and waiting for it to
# show a picture that the replay runner rendered. The viewer's process is $pid.

running() { grep -qs '^State:[[:space:]]*[^Z]' "/proc/$pid/status"; }

viewer_ended() {
    local rc=0
    wait "$pid" || rc=$?
    pid=
    echo "FAILED: $1 (exit $rc)"
    exit 1
}

# Sets $window to the viewer's window, once the same window is found twice half a second apart: the
# renderer may make the window anew just after it opened, and the first one is then gone.
find_window() {
    local last=
    window=
    for _ in $(seq 40); do
        running || viewer_ended "the viewer ended before its window opened"
        window=$(xdotool search --name '^Driftwood$' 2>/dev/null | tail -1) || true
        [ -n "$window" ] && [ "$window" = "$last" ] && return 0
        last=$window
        sleep 0.5
    done
    echo "FAILED: the window did not open"
    exit 1
}

# Waits until the window shows the picture, for at most 20 seconds; fails when the viewer ends first.
showing() {  # expected picture, what it is
    for _ in $(seq 100); do
        running || viewer_ended "the viewer ended before it showed $2"
        import -window "$window" shown.png 2>/dev/null &&
            [ "$(compare -metric AE shown.png "$1" null: 2>&1 || true)" = 0 ] && return 0
        sleep 0.2
    done
    echo "FAILED: the window never showed $2"
    exit 1
}
