import QtQuick 2.15

// One object of `component`, made when it is first needed (`get()`), or
// earlier without holding up the window: `prepare()` builds it a little at a
// time between frames, and `get()` finishes a build that is still under way.
// The object's parent is `owner` (a window or an item).
QtObject {
    id: deferred

    property Component component: null
    property QtObject owner: null
    // The object once it is made; null before.
    property QtObject object: null
    // The build under way (an incubator), if any.
    property var incubation: null

    // Begins building the object between frames; nothing when it is made
    // or under way.
    function prepare() {
        if (object !== null || incubation !== null || component === null)
            return
        var build = component.incubateObject(owner, {}, Qt.Asynchronous)
        if (!build) {
            console.warn("Could not make", component.url, component.errorString())
            return
        }
        incubation = build
        if (build.status === Component.Ready) {
            finish()
            return
        }
        build.onStatusChanged = function (status) {
            if (status === Component.Ready)
                deferred.finish()
            else if (status === Component.Error)
                deferred.fail()
        }
    }

    // The object, made now if it is not yet.
    function get() {
        if (object !== null)
            return object
        prepare()
        if (incubation !== null && incubation.status === Component.Loading)
            incubation.forceCompletion()
        if (incubation !== null && incubation.status === Component.Ready)
            finish()
        return object
    }

    function finish() {
        if (object === null && incubation !== null)
            object = incubation.object
        incubation = null
    }

    function fail() {
        console.warn("Could not make", component.url, component.errorString())
        incubation = null
    }
}
