import QtQuick.Window 2.15
Window {}
