# Cell editors by field kind, the record and field editor dialogs and the field
# documentation export (paths relative to src/records).
set(EDITOR_SOURCES)
