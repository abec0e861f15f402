#!/usr/bin/python3
"""The window as a screen reader meets it, over AT-SPI.

Starts a session bus of its own and the accessibility bus on it, the recorded
sites (中华英才 answering 503), and korvanta itself on a kept search of 前程无忧
and 中华英才; then, as a screen reader does, finds the window in the desktop
tree and reads the status line and the results count, hears each change of
the status line, and turns 只看新职位 through its accessible action.

Run under an X server (DISPLAY set):
  status_and_count.py KORVANTA KORVANTA_CLI KORVANTA_REPLAY SITES_DIR
Prints what it read; exits 1 on the first check that fails.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

KORVANTA, KORVANTA_CLI, REPLAY, SITES = sys.argv[1:5]
KEPT = "北京java"
FAILED_SITE = "未能读取：中华英才（服务器错误 503）"
STATUS_LINE = "状态栏"
COUNT = "显示的职位数"
NEW_ONLY = "只看新职位"
REMOVE = "删除收藏的搜索"
CHOOSE_FIRST = "请先在我的搜索中选择要删除的搜索。"

started = []


def fail(what):
    print("FAIL: " + what, flush=True)
    sys.exit(1)


def start(argv, env, **options):
    process = subprocess.Popen(argv, env=env, **options)
    started.append(process)
    return process


def stop_all():
    for process in reversed(started):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def recorded_sites(folder):
    """The recorded sites, with 中华英才's home page answering 503."""
    copy = os.path.join(folder, "sites")
    shutil.copytree(SITES, copy)
    manifest = os.path.join(copy, "chinahr", "manifest.tsv")
    with open(manifest, encoding="utf-8") as f:
        lines = f.read().splitlines()
    home = "http://www.chinahr.com/\t"
    edited = [home + "503\ttext/html\t-" if line.startswith(home) else line for line in lines]
    if edited == lines:
        fail("the recorded sites have no line for " + home)
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("\n".join(edited) + "\n")
    return [os.path.join(copy, site) for site in sorted(os.listdir(copy))
            if os.path.isdir(os.path.join(copy, site))]


def session_bus(folder, env):
    """Starts a session bus of the test's own and returns its address."""
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                 "--address=unix:dir=" + folder], env, stdout=subprocess.PIPE, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        fail("dbus-daemon gave no address")
    return address


def turn_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, check, seconds):
    """Turns the AT-SPI main loop until check() gives a value; fails after seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        turn_events()
        value = check()
        if value:
            return value
        time.sleep(0.05)
    fail(what)


def heard_after(press, heard, seconds=2):
    """Presses, then returns the status line's names heard within seconds."""
    before = len(heard)
    press()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        turn_events()
        time.sleep(0.02)
    return heard[before:]


def find(node, test):
    """The first accessible under node (node included) that test accepts."""
    try:
        if test(node):
            return node
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            # The web page's own tree is not walked: the window's parts are widgets.
            if child is None or child.get_role() == Atspi.Role.DOCUMENT_WEB:
                continue
            found = find(child, test)
            if found is not None:
                return found
    except GLib.Error:
        pass  # a part that went away while it was read
    return None


def korvanta_window():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "Korvanta" and app.get_child_count() > 0:
            return app
    return None


def described(app, role, description):
    return find(app, lambda a: a.get_role() == role and a.get_description() == description)


def main(folder):
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "no_proxy"):
        env.pop(name, None)
    env.update({
        "XDG_DATA_HOME": os.path.join(folder, "data"),
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_RUNTIME_DIR": folder,
        "LANG": "C.UTF-8",
    })
    env["DBUS_SESSION_BUS_ADDRESS"] = session_bus(folder, env)
    # The accessibility bus, which the window and this script find through the session bus.
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env)
    os.environ.update({k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})

    replay = start([REPLAY, "--port", "0"] + recorded_sites(folder), env,
                   stdout=subprocess.PIPE, text=True)
    port = replay.stdout.readline().strip()
    if not port.isdigit():
        fail("korvanta-replay gave no port")
    env["http_proxy"] = "http://127.0.0.1:" + port

    # 前程无忧's jobs were shown before by korvanta-cli: none is new in the window.
    search = ["--city", "北京", "--keyword", "java", "--51job", "1", "--chinahr", "1"]
    cli_env = dict(env, LANG="C")
    if subprocess.run([KORVANTA_CLI] + search[:-2], env=cli_env, stdout=subprocess.DEVNULL,
                      timeout=120).returncode != 0:
        fail("korvanta-cli could not search the recorded sites")
    if subprocess.run([KORVANTA_CLI, "--keep", KEPT] + search, env=cli_env,
                      timeout=60).returncode != 0:
        fail("korvanta-cli could not keep the search")

    global Atspi, GLib
    import gi
    # This libatspi marks its action names deprecated and offers nothing else for them.
    warnings.filterwarnings("ignore", "Atspi.Action.get_action_name", DeprecationWarning)
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    heard = []

    def on_change(event):
        try:
            if event.source.get_description() == STATUS_LINE:
                heard.append(event.source.get_name())
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_change)
    listener.register("object:property-change:accessible-name")

    window_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                      QTWEBENGINE_DISABLE_SANDBOX="1",
                      QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox")
    start([KORVANTA, "--kept", KEPT], window_env)

    app = wait_for("no Korvanta window in the desktop tree", korvanta_window, 60)
    status = wait_for("no status line (" + STATUS_LINE + ") in the window",
                      lambda: described(app, Atspi.Role.LABEL, STATUS_LINE), 30)
    count = wait_for("no results count (" + COUNT + ") in the window",
                     lambda: described(app, Atspi.Role.LABEL, COUNT), 30)
    wait_for("the status line never read " + FAILED_SITE + "; it read " + repr(status.get_name()),
             lambda: status.get_name() == FAILED_SITE, 120)
    print("status line:", status.get_name())
    # A screen reader reads the line when it hears the change: what it read is what the line
    # showed by then.
    print("status line heard during the search:", heard)
    if not heard or heard[-1] != FAILED_SITE:
        fail("the failure was not announced")

    # A message is heard once, and again when it is said again.
    remove = find(app, lambda a: a.get_role() == Atspi.Role.PUSH_BUTTON and a.get_name() == REMOVE)
    if remove is None:
        fail("no button named " + REMOVE)
    for time_said in (1, 2):
        told = heard_after(lambda: remove.do_action(0), heard)
        print("删除 with no kept search chosen (%d), heard:" % time_said, told)
        if told != [CHOOSE_FIRST]:
            fail("heard %r, not %r once" % (told, CHOOSE_FIRST))

    shown = count.get_name()
    print("count:", shown)
    if not shown.startswith("显示 ") or not shown.endswith(" 个职位"):
        fail("the count reads " + repr(shown))
    total = shown.split("/")[1].split()[0]
    if int(total) == 0:
        fail("the search found no card")

    switch = find(app, lambda a: a.get_role() == Atspi.Role.CHECK_BOX and a.get_name() == NEW_ONLY)
    if switch is None:
        fail("no switch named " + NEW_ONLY)
    ticked = switch.get_state_set().contains(Atspi.StateType.CHECKED)
    actions = [switch.get_action_name(i) for i in range(switch.get_n_actions())]
    if "Toggle" not in actions:
        fail(NEW_ONLY + " has no Toggle action: " + repr(actions))
    switch.do_action(actions.index("Toggle"))
    wait_for(NEW_ONLY + " did not change its state",
             lambda: switch.get_state_set().contains(Atspi.StateType.CHECKED) != ticked, 10)
    # 前程无忧's cards were all shown before: 只看新职位 shows none of them.
    expected = "显示 %s / %s 个职位" % ("0" if not ticked else total, total)
    wait_for("after %s was turned the count reads %r, not %r"
             % (NEW_ONLY, count.get_name(), expected), lambda: count.get_name() == expected, 10)
    print(NEW_ONLY, "turned", "off" if ticked else "on", "- count:", count.get_name())
    listener.deregister("object:property-change:accessible-name")


test_folder = tempfile.mkdtemp(prefix="korvanta-atspi-")
try:
    main(test_folder)
finally:
    stop_all()
    shutil.rmtree(test_folder, ignore_errors=True)
print("PASS")
