import QtQuick 2.15

// One object (a dialog, say), made when it is first needed: `get()` makes
// it from `file`, with `initialProperties`, the first time, and returns it.
// The file is read only then, so its types are not loaded before they are
// used. The loader covers its parent, so a popup made here is placed as one
// declared in that parent.
Loader {
    id: deferred
    anchors.fill: parent
    active: false

    // The object's file (relative to the file that declares the loader)
    // and the values it is made with.
    property url file
    property var initialProperties: ({})

    // The object once it is made; null before.
    readonly property QtObject object: status === Loader.Ready ? item : null

    // The object, made now if it is not yet.
    function get() {
        if (!active) {
            setSource(file, initialProperties)
            active = true
        }
        return item
    }
}
