// Replaced as the corpus code lands.
