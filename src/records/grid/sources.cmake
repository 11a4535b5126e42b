# The data grid widget and what it is made of (paths relative to src/records).
set(GRID_SOURCES)
