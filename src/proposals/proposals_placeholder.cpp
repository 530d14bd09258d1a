// Replaced as the proposals code lands.
