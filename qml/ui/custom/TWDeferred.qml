import QtQuick 2.15

// One object of `sourceComponent` (a dialog, say), made when it is first
// needed: `get()` makes it, the first time, and returns it. The loader
// covers its parent, so a popup made here is placed as one declared in that
// parent.
Loader {
    id: deferred
    anchors.fill: parent
    active: false

    // The object once it is made; null before.
    readonly property QtObject object: status === Loader.Ready ? item : null

    // The object, made now if it is not yet.
    function get() {
        active = true
        return item
    }
}
