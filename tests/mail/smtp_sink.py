#!/usr/bin/python3
"""Loopback SMTP server for the mail tests: aiosmtpd's own SMTP class, unchanged, with a handler
that keeps what arrives.

Usage: smtp_sink.py FOLDER

Listens on 127.0.0.1 on a free port and prints the port on the first line of standard output.
Each message is stored as FOLDER/msgN.eml (the bytes received, after SMTP dot-unstuffing),
FOLDER/msgN.json (envelope, headers and parts as Python's email package reads them) and
FOLDER/msgN.partK (each part's decoded payload). Stops on SIGTERM.
"""
import asyncio
import email
import json
import os
import signal
import sys

from aiosmtpd.smtp import SMTP


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "msg%d" % self.count)
        raw = envelope.original_content
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        msg = email.message_from_bytes(raw)
        parts = msg.get_payload() if msg.is_multipart() else [msg]
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": [[k, v] for k, v in msg.items()],
            "content_type": msg.get_content_type(),
            "boundary": msg.get_boundary(),
            "defects": [type(d).__name__ for d in msg.defects],
            "parts": [],
        }
        for i, part in enumerate(parts):
            name = "%s.part%d" % (base, i)
            with open(name, "wb") as f:
                f.write(part.get_payload(decode=True) or b"")
            info["parts"].append({
                "content_type": part.get_content_type(),
                "charset": part.get_content_charset(),
                "encoding": part.get("Content-Transfer-Encoding"),
                "disposition": part.get_content_disposition(),
                "name": part.get_param("name"),
                "filename": part.get_filename(),
                "defects": [type(d).__name__ for d in part.defects],
                "file": name,
            })
        info["helo"] = session.host_name
        with open(base + ".json.tmp", "w") as f:
            json.dump(info, f)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 OK stored"


def main():
    folder = sys.argv[1]
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Store(folder)
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler, hostname="sink.test", loop=loop),
                           "127.0.0.1", 0))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()
        loop.close()


if __name__ == "__main__":
    main()
