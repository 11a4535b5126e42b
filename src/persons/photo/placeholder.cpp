// Filled by the photo and map commands.
