#!/usr/bin/env python3
"""A statistics collector on loopback for the main job: accepts every POST with 200 and
appends "<path> <body>" to a file. Prints its port, then serves until killed or until
its time limit runs out."""
import http.server
import sys
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace")
        with open(sys.argv[1], "a", encoding="utf-8") as out:
            out.write(f"POST {self.path} {body}\n")
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Timer(float(sys.argv[2]) if len(sys.argv) > 2 else 900, server.shutdown).start()
server.serve_forever()
