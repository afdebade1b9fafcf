// SDL backend
