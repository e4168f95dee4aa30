// framework placeholder
