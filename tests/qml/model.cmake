# The frame document: undo manager, document model and its layout helpers.
tw_add_qml_test(NAME tst_qml_model_undomanager INPUT tst_model_undomanager.qml)
tw_add_qml_test(NAME tst_qml_model_document INPUT tst_model_document.qml)
tw_add_qml_test(NAME tst_qml_model_utils INPUT tst_model_utils.qml)
