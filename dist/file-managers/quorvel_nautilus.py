# "Compute checksums with Quorvel" and "Check with Quorvel" in the context menu of GNOME Files
# (Nautilus) for any selection of files. Nautilus has no other way for a package to add a menu item;
# this one is loaded by nautilus-python (Debian: python3-nautilus) when it is installed and is inert
# otherwise.
#
# Quorvel is started through its own menu entry, so the command line and the startup notification
# are the ones every other launcher uses: "Check with Quorvel" runs the command of the entry's
# action that checks (quorvel --check-window), with the files.

import gi

gi.require_version("Nautilus", "4.0")

from gi.repository import GLib, GObject, Gio, Nautilus  # noqa: E402

DESKTOP_ID = "org.example.Quorvel.desktop"
CHECK_ACTION = "check-checksum-file"


def _with_action_command(app, action):
    """The menu entry as it would be if its own command were that of one of its actions.

    Gio.DesktopAppInfo.launch_action hands an action no files, so the entry is read again with the
    action's command line in its place; None when the entry has no such action.
    """
    keyfile = GLib.KeyFile()
    try:
        keyfile.load_from_file(app.get_filename(), GLib.KeyFileFlags.NONE)
        command = keyfile.get_string("Desktop Action " + action, "Exec")
        keyfile.set_string("Desktop Entry", "Exec", command)
    except GLib.Error:
        return None
    return Gio.DesktopAppInfo.new_from_keyfile(keyfile)


class QuorvelMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, files):
        # The windows skip folders and can only read what has a local path (FUSE-mounted remote
        # places included), so the items are offered only when every selected item qualifies.
        if not files or any(info.is_directory() for info in files):
            return []
        locations = [info.get_location() for info in files]
        if any(location.get_path() is None for location in locations):
            return []
        app = Gio.DesktopAppInfo.new(DESKTOP_ID)
        if app is None:
            return []

        items = []
        compute = Nautilus.MenuItem(
            name="Quorvel::ComputeChecksums",
            label="Compute checksums with Quorvel",
            tip="Open the selected files in Quorvel",
            icon="org.example.Quorvel",
        )
        compute.connect("activate", self._launch, app, locations)
        items.append(compute)
        checker = _with_action_command(app, CHECK_ACTION)
        if checker is not None:
            check = Nautilus.MenuItem(
                name="Quorvel::Check",
                label="Check with Quorvel",
                tip="Check the selected files against the checksum files beside them, "
                "or what a selected checksum file lists",
                icon="org.example.Quorvel",
            )
            check.connect("activate", self._launch, checker, locations)
            items.append(check)
        return items

    def _launch(self, _item, app, locations):
        app.launch(locations, None)
