import QtQuick 2.15
import QtQuick.Controls 2.15

MenuSeparator {
    height: visible ? implicitHeight : 0
}
