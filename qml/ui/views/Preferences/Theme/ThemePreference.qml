import QtQuick 2.15
import QtQuick.Controls 2.15

// The theme page: dark or light, and high contrast. It never writes the
// settings' theme key.
ThemePreferenceForm {
    id: page
    objectName: "themePreference"
    anchors.fill: parent
    dark: qApp ? qApp.isdarkMode === true : false

    readonly property int darkCard: 0
    readonly property int lightCard: 1

    ListModel {
        id: cards
        ListElement { name: "Dark Mode"; picture: "qrc:/images/images/matrial_dark.png" }
        ListElement { name: "Light Mode"; picture: "qrc:/images/images/matrial_light.png" }
    }

    cardList.model: cards
    cardList.delegate: Column {
        objectName: "themeCard_" + model.name
        width: page.cardList.width / cards.count - 5 + 1
        height: page.cardList.height
        Label {
            text: model.name
            font.pixelSize: 16
            font.bold: true
            color: page.dark ? "white" : "black"
        }
        Rectangle {
            width: 202 + 10
            height: 152 + 10
            color: "transparent"
            border.color: "blue"
            border.width: index === page.cardList.currentIndex ? 5 : 0
            Image {
                anchors.centerIn: parent
                width: 202
                height: 152
                source: model.picture
                fillMode: Image.PreserveAspectFit
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.cardList.currentIndex = index
            }
        }
    }

    function initFromSettings(settings) {
        if (!settings)
            return
        if (settings.theme !== undefined && settings.isDarkMode !== undefined)
            cardList.currentIndex = settings.isDarkMode ? darkCard : lightCard
        if (settings.highContrast !== undefined) {
            highContrastBox.checked = settings.highContrast
            console.log("setting high contrast to " + highContrastBox.checked)
        }
    }

    function apply(settings) {
        if (!settings)
            return
        if (settings.theme !== undefined)
            settings.isDarkMode = cardList.currentIndex === darkCard
        if (settings.highContrast !== undefined)
            settings.highContrast = highContrastBox.checked
    }
}
