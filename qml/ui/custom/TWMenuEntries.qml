import QtQuick 2.15

// The entries of one menu, made together when the menu first needs them
// (a TWMenu's `entries`).
QtObject {
    default property list<QtObject> items
}
