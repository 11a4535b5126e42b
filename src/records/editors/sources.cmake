# Cell editors by field kind, the record and field editor dialogs and the field
# documentation export (paths relative to src/records).
set(EDITOR_SOURCES
  editors/recordGrid.h
  editors/captionParts.h editors/captionParts.cpp
  editors/editorWidgets.h editors/editorWidgets.cpp
  editors/fieldEditors.h editors/fieldEditors.cpp
  editors/fieldDelegate.h editors/fieldDelegate.cpp
  editors/recordNavigator.h editors/recordNavigator.cpp
  editors/recordEditor.h editors/recordEditor.cpp
  editors/placeUnderEditor.h editors/placeUnderEditor.cpp
  editors/fieldEditor.h editors/fieldEditor.cpp
  editors/fieldDocumentation.h editors/fieldDocumentation.cpp
  editors/dataGridAccess.h editors/dataGridAccess.cpp)
