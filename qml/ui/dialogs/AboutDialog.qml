import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// The about box: name, version and build, and what this build is made with.
Dialog {
    id: dialog
    objectName: "aboutDialog"

    // The main window: its theme and the help address it was built with.
    property var appWindow: null
    readonly property bool dark: appWindow ? appWindow.isdarkMode === true : false
    readonly property string helpAddress: (appWindow && appWindow.helpUrl) ? String(appWindow.helpUrl) : ""
    readonly property string versionLine: Qt.application.name + " " + Qt.application.version
                                          + "(" + (typeof buildVersion !== "undefined"
                                                   ? buildVersion : "") + ")"
    // Opens a link of the credits; replaceable so that nothing starts a
    // browser where that is not wanted.
    property var linkOpener: function (link) {
        var text = String(link)
        if (text.indexOf("https:") === 0 || text.indexOf("file:") === 0)
            Qt.openUrlExternally(text)
    }

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay

    contentItem: AboutDialogForm {
        id: form
        textColor: dialog.dark ? "white" : "black"
        nameLabel.text: dialog.versionLine
        creditsLabel.text: dialog.creditsText()
        creditsMouseArea.cursorShape: form.creditsLabel.hoveredLink !== "" ? Qt.PointingHandCursor
                                                                            : Qt.ArrowCursor
    }

    Connections {
        target: form.creditsLabel
        function onLinkActivated(link) {
            dialog.linkOpener(link)
        }
    }

    footer: TWDialogButtonBox {
        objectName: "aboutButtonBox"
        appWindow: dialog.appWindow
        Button {
            objectName: "aboutCloseButton"
            text: qsTr("Close")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                           .replace(/"/g, "&quot;")
    }

    function link(address, label) {
        return "<a href=\"" + escaped(address) + "\">" + escaped(label) + "</a>"
    }

    function creditsText() {
        var text = qsTr("Copyright %1. All rights reserved.").arg(escaped(Qt.application.organization))
        text += "<br>" + qsTr("Built with the Qt libraries (%1) and the FreeImage library (%2).")
                .arg(link("https://www.gnu.org/licenses/lgpl-3.0.html", qsTr("LGPL version 3")))
                .arg(link("https://freeimage.sourceforge.io/license.html",
                          qsTr("FreeImage Public License")))
        text += "<br>" + qsTr("Movies and animated images are read and written by running %1 as a separate program; it is not part of this program. The ffmpeg that Debian ships includes parts under the GPL.")
                .arg(link("https://ffmpeg.org/legal.html", "ffmpeg"))
        if (helpAddress !== "")
            text += "<br>" + link(helpAddress, qsTr("Help documentation"))
        return text
    }
}
