// Replaced as the compare code lands.
