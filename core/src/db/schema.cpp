// Placeholder while the database layer lands.
