import QtQuick 2.15
import Qt.labs.platform 1.1 as Platform

Platform.MenuSeparator {
}
