// The platform layer: stand-ins for the toolkit the editor is written against.
