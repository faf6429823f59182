import QtQuick 2.15
import QtQuick.Controls 2.15

// The preference pages beside their list. Every page offers
// initFromSettings(settings) and apply(settings).
PreferencesViewForm {
    id: view
    objectName: "preferencesView"
    dark: qApp ? qApp.isdarkMode === true : false

    readonly property var settingsItem: qApp ? qApp.settings : null
    property int loadedCount: 0
    // The pages are made when the dialog first opens (refresh), not at
    // start: they read the settings then, and again at every opening.
    property bool pagesWanted: false

    ListModel {
        id: pageModel
        ListElement { name: "Theme"; source: "qrc:/ui/views/Preferences/Theme/ThemePreference.qml" }
        ListElement { name: "Color"; source: "qrc:/ui/views/Preferences/Color/ColorPreference.qml" }
    }

    pageList.model: pageModel
    pageList.delegate: Label {
        objectName: "preferencePage_" + model.name
        width: ListView.view ? ListView.view.width : implicitWidth
        text: model.name
        color: view.dark ? "white" : "black"
        MouseArea {
            anchors.fill: parent
            onClicked: view.pageList.currentIndex = index
        }
    }
    pageList.highlight: Rectangle {
        x: -5
        width: view.pageList.width + 5
        radius: 2
        color: view.dark ? "#696969" : "#aaaaaa"
    }

    Repeater {
        id: pageLoaders
        parent: view.pages
        model: pageModel
        delegate: Loader {
            active: view.pagesWanted
            source: model.source
            onLoaded: {
                if (view.settingsItem)
                    item.initFromSettings(view.settingsItem)
                view.loadedCount += 1
            }
        }
    }

    function loadedPages() {
        loadedCount // re-read when a page has loaded
        var list = []
        for (var i = 0; i < pageLoaders.count; ++i) {
            var loader = pageLoaders.itemAt(i)
            if (loader && loader.status === Loader.Ready && loader.item)
                list.push(loader.item)
        }
        return list
    }

    function apply() {
        var list = loadedPages()
        for (var i = 0; i < list.length; ++i)
            list[i].apply(settingsItem)
        if (list.length > 0)
            settingsItem.flush()
    }

    // Restore Defaults asks first.
    function reset() {
        restoreQuestion.open()
    }

    // What OK in the question does: every preference but the two last
    // folders back to its default, written at once, and shown.
    function restoreDefaults() {
        settingsItem.resetToDefault()
        refresh()
    }

    function refresh() {
        pagesWanted = true
        var list = loadedPages()
        for (var i = 0; i < list.length; ++i)
            list[i].initFromSettings(settingsItem)
    }

    // The warning box of Restore Defaults, in the scene like every dialog
    // of the window.
    Dialog {
        id: restoreQuestion
        objectName: "restoreDefaultsQuestion"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        title: qsTr("Warning")
        standardButtons: Dialog.Ok | Dialog.Cancel
        Label {
            text: qsTr("Restore Defaults\nAll settings will be restored to default.\nWould you like to continue?")
        }
        onAccepted: view.restoreDefaults()
    }

    Component.onCompleted: console.log("preferencesView loaded")
}
