import QtQml 2.15
QtObject { readonly property string variant: "material" }
